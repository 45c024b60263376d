// Whether pixel tests run the literal way (clear the whole window-sized
// target for every test, reuse nothing). Only for the identical-answers test
// and the benchmarks' side-by-side figures.
#pragma once

namespace trellimar {

void setLiteralPixelTests(bool literal);
bool literalPixelTests();

}  // namespace trellimar
