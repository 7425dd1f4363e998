// stb_truetype's and stb_rect_pack's implementations, built without our warnings
// (third-party code, see CMakeLists.txt).
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
