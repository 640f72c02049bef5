// The pictures compiled into the program. They are made by
// tools/make_pictures.py and embedded from assets/ at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

extern const unsigned char asset_font_bmp[];
extern const std::size_t asset_font_bmp_size;
extern const unsigned char asset_background_bmp[];
extern const std::size_t asset_background_bmp_size;
extern const unsigned char asset_logo_bmp[];
extern const std::size_t asset_logo_bmp_size;
extern const unsigned char asset_menu1_bmp[];
extern const std::size_t asset_menu1_bmp_size;
extern const unsigned char asset_menu2_bmp[];
extern const std::size_t asset_menu2_bmp_size;
extern const unsigned char asset_menu3_bmp[];
extern const std::size_t asset_menu3_bmp_size;
extern const unsigned char asset_menu4_bmp[];
extern const std::size_t asset_menu4_bmp_size;
extern const unsigned char asset_menu5_bmp[];
extern const std::size_t asset_menu5_bmp_size;
extern const unsigned char asset_stone0_bmp[];
extern const std::size_t asset_stone0_bmp_size;
extern const unsigned char asset_stone1_bmp[];
extern const std::size_t asset_stone1_bmp_size;
extern const unsigned char asset_stone2_bmp[];
extern const std::size_t asset_stone2_bmp_size;
extern const unsigned char asset_stone3_bmp[];
extern const std::size_t asset_stone3_bmp_size;
extern const unsigned char asset_stone4_bmp[];
extern const std::size_t asset_stone4_bmp_size;
extern const unsigned char asset_stone5_bmp[];
extern const std::size_t asset_stone5_bmp_size;
extern const unsigned char asset_stone6_bmp[];
extern const std::size_t asset_stone6_bmp_size;
extern const unsigned char asset_stone7_bmp[];
extern const std::size_t asset_stone7_bmp_size;

using PictureBytes = std::span<const uint8_t>;

inline PictureBytes FontPicture() { return {asset_font_bmp, asset_font_bmp_size}; }
inline PictureBytes BackgroundPicture() { return {asset_background_bmp, asset_background_bmp_size}; }
inline PictureBytes LogoPicture() { return {asset_logo_bmp, asset_logo_bmp_size}; }

// Menu pictures 1..5: start, set, score, about, exit.
inline PictureBytes MenuPicture(int32_t item) {
    switch (item) {
        case 1: return {asset_menu1_bmp, asset_menu1_bmp_size};
        case 2: return {asset_menu2_bmp, asset_menu2_bmp_size};
        case 3: return {asset_menu3_bmp, asset_menu3_bmp_size};
        case 4: return {asset_menu4_bmp, asset_menu4_bmp_size};
        case 5: return {asset_menu5_bmp, asset_menu5_bmp_size};
        default: return {};
    }
}

// The stone pictures in set order. The list ends at the first empty entry,
// so a further set only needs a picture added here.
inline std::array<PictureBytes, 9> StonePictures() {
    return {PictureBytes{asset_stone0_bmp, asset_stone0_bmp_size},
            PictureBytes{asset_stone1_bmp, asset_stone1_bmp_size},
            PictureBytes{asset_stone2_bmp, asset_stone2_bmp_size},
            PictureBytes{asset_stone3_bmp, asset_stone3_bmp_size},
            PictureBytes{asset_stone4_bmp, asset_stone4_bmp_size},
            PictureBytes{asset_stone5_bmp, asset_stone5_bmp_size},
            PictureBytes{asset_stone6_bmp, asset_stone6_bmp_size},
            PictureBytes{asset_stone7_bmp, asset_stone7_bmp_size},
            PictureBytes{}};
}
