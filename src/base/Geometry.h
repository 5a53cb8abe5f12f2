#pragma once
// Points and rectangles of the screen, in its pixels, and the rule that brings
// a window back onto a monitor. Free of Windows, so that the rules are tested
// natively.

#include <algorithm>
#include <cstdint>
#include <span>

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TPoint&) const = default;
};

// Left and top inside, right and bottom just outside, as Windows counts them.
struct TRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    constexpr std::int32_t Width() const { return right - left; }
    constexpr std::int32_t Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};

// Where a window of the given place goes so that all of it lies in the work
// area, moved as little as it can be; one larger than the work area keeps its
// top left corner, with its caption, inside.
constexpr TPoint BroughtInside(const TRect& window, const TRect& work) {
    const auto axis = [](std::int32_t at, std::int32_t size, std::int32_t low, std::int32_t high) {
        return std::max(low, std::min(at, high - size));
    };
    return {axis(window.left, window.Width(), work.left, work.right),
            axis(window.top, window.Height(), work.top, work.bottom)};
}

// Whether the user can still take a window by its caption bar (the window's
// top band of the caption's height, across its width): some work area holds
// a square of that height of it. A pixel or a letter of the caption on a
// monitor is not a part a mouse can grab and drag.
constexpr bool CaptionReachable(const TRect& window, std::int32_t captionHeight,
                                std::span<const TRect> workAreas) {
    const std::int32_t band = std::min(std::max(captionHeight, 1), window.Height());
    const std::int32_t side = std::min(band, window.Width());
    if (side <= 0)
        return false;
    const TRect caption{window.left, window.top, window.right, window.top + band};
    for (const TRect& area : workAreas) {
        const std::int32_t wide =
            std::min(caption.right, area.right) - std::max(caption.left, area.left);
        const std::int32_t high =
            std::min(caption.bottom, area.bottom) - std::max(caption.top, area.top);
        if (wide >= side && high >= side)
            return true;
    }
    return false;
}
