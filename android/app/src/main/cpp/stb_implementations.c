/* The image decoder and encoder of stb, compiled into the Android library.
 * On the desktop Debian's libstb already holds them compiled. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
