# The third-party libraries under the names the layers link: each argument
# "name=target,target..." gives an INTERFACE library dep_<name> that links
# those targets ("name=" for one the platform brings without linking).
function(trellimar_dependency_targets)
  foreach(pair ${ARGN})
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} name)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${pair}" ${from} -1 targets)
    string(REPLACE "," ";" targets "${targets}")
    add_library(dep_${name} INTERFACE)
    target_link_libraries(dep_${name} INTERFACE ${targets})
  endforeach()
endfunction()
