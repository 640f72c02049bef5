// The pictures compiled into the program. They are made by
// tools/make_pictures.py and embedded from assets/ at build time.
#pragma once

#include <array>
#include <cstdint>

#include "embedded_assets.h"

inline AssetBytes FontPicture() { return {asset_font_bmp, asset_font_bmp_size}; }
inline AssetBytes BackgroundPicture() { return {asset_background_bmp, asset_background_bmp_size}; }
inline AssetBytes LogoPicture() { return {asset_logo_bmp, asset_logo_bmp_size}; }

// Menu pictures 1..5: start, set, score, about, exit.
inline AssetBytes MenuPicture(int32_t item) {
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
inline std::array<AssetBytes, 9> StonePictures() {
    return {AssetBytes{asset_stone0_bmp, asset_stone0_bmp_size},
            AssetBytes{asset_stone1_bmp, asset_stone1_bmp_size},
            AssetBytes{asset_stone2_bmp, asset_stone2_bmp_size},
            AssetBytes{asset_stone3_bmp, asset_stone3_bmp_size},
            AssetBytes{asset_stone4_bmp, asset_stone4_bmp_size},
            AssetBytes{asset_stone5_bmp, asset_stone5_bmp_size},
            AssetBytes{asset_stone6_bmp, asset_stone6_bmp_size},
            AssetBytes{asset_stone7_bmp, asset_stone7_bmp_size},
            AssetBytes{}};
}
