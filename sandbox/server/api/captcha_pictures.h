#pragma once

// The pictures that tell people from programs, as Base64 of PNG. They need no font, and so no display.

#include <string>

namespace sandbox {

std::string randomDigits(int count);

std::string drawDigits(const std::string& digits);

/// A landscape with a gap, and the strip with the piece that fills it.
struct SliderPuzzle {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;
    static constexpr int kStripWidth = 110;

    /// How far the strip has to slide.
    int gapX = 0;
    std::string background;
    std::string strip;
};

SliderPuzzle drawSliderPuzzle();

} // namespace sandbox
