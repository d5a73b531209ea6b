// The play-test plot: win rate against level, one coloured line per skill
// setting, drawn straight into pixels (no renderer needed, so the tool runs
// anywhere). Axis numbers and the legend use a 5 x 7 pixel font of the few
// characters they need.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "game/playtest/Playtest.h"

namespace tp::playtest {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;
// These leave a plot area of 490 x 400 pixels inside the 800 x 500 picture.
constexpr int kLeft = 80, kRight = 230, kTop = 40, kBottom = 60;  // margins; the legend is on the right

struct Rgb {
    uint8_t r, g, b;
};

// Rows of 5 bits, top row first.
struct Glyph {
    char c;
    uint8_t rows[7];
};
// A new label needs its characters added here: text() draws nothing for one it does not find.
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},    {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},   {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},     {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'%', {24, 25, 2, 4, 8, 19, 3}},   {'m', {0, 0, 26, 21, 21, 21, 21}},
    {'s', {0, 0, 15, 16, 14, 1, 30}},    {'p', {0, 0, 30, 17, 30, 16, 16}}, {'t', {8, 8, 28, 8, 8, 9, 6}},
    {'L', {16, 16, 16, 16, 16, 16, 31}}, {'v', {0, 0, 17, 17, 17, 10, 4}},  {'e', {0, 0, 14, 17, 31, 16, 14}},
    {'l', {12, 4, 4, 4, 4, 4, 14}},      {'w', {0, 0, 17, 17, 21, 21, 10}}, {'i', {4, 0, 12, 4, 4, 4, 14}},
    {'n', {0, 0, 22, 25, 17, 17, 17}},   {'r', {0, 0, 22, 25, 16, 16, 16}}, {'a', {0, 0, 14, 1, 15, 17, 15}},
    {'c', {0, 0, 14, 16, 16, 17, 14}},   {'o', {0, 0, 14, 17, 17, 17, 14}}, {'/', {1, 1, 2, 4, 8, 16, 16}},
};

// An RGBA picture, four bytes a pixel, that starts opaque white. The shapes all end in set(),
// which drops pixels outside the picture, so callers need not clip.
class Canvas {
public:
    Canvas() : _pixels(static_cast<size_t>(kWidth) * kHeight * 4, 255) {}
    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &_pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    void rect(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    void line(double x0, double y0, double x1, double y1, int width, Rgb c) {
        // One step more than the longer side in pixels: neighbouring steps lie less than a pixel
        // apart, so the line has no gaps, and the count is at least 1, so the division below holds
        // even for two equal points.
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // A square brush around the point: width 3 covers x - 1 to x + 1.
            rect(x - width / 2, y - width / 2, width, width, c);
        }
    }
    // The centre is cut to whole pixels, and a radius of 5 gives a disc 11 pixels across.
    void dot(double cx, double cy, int r, Rgb c) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) set(static_cast<int>(cx) + i, static_cast<int>(cy) + j, c);
    }
    // Text at (x, y) top-left, each font pixel `scale` pixels.
    void text(int x, int y, const std::string& s, int scale, Rgb c) {
        for (char ch : s) {
            for (const Glyph& g : kFont) {
                if (g.c != ch) continue;
                // Bit 4 is the leftmost column, so a row value of 16 lights only the left pixel
                // and 1 only the right one.
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[row] & (1 << (4 - col))) rect(x + col * scale, y + row * scale, scale, scale, c);
            }
            // Five columns and one of spacing. The advance happens for unknown characters too,
            // which is how a space works.
            x += 6 * scale;
        }
    }
    // Counts the spacing after the last character as well: "100%" at scale 2 is 4 * 6 * 2 = 48
    // pixels.
    static int textWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale; }
    const uint8_t* data() const { return _pixels.data(); }

private:
    std::vector<uint8_t> _pixels;
};

constexpr Rgb kInk{74, 44, 26};
constexpr Rgb kGrid{225, 215, 200};
constexpr Rgb kColours[] = {{238, 75, 67}, {36, 114, 184}, {47, 143, 69}, {247, 147, 30}, {142, 92, 201}, {224, 87, 127}};

}  // namespace

bool writePlot(const std::string& path, const std::vector<PlotSeries>& series) {
    Canvas canvas;
    // The longest series sets the axis and shorter ones simply end earlier. Starting at 1 keeps
    // one level on the axis even with no data.
    size_t levels = 1;
    for (const auto& s : series) levels = std::max(levels, s.winRates.size());
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Spreads the levels from edge to edge: of 8 levels the first is at x = 80 and the last at
    // 570. A single level would divide by zero, so it goes to the middle, 325.
    auto px = [&](size_t i) {
        return kLeft + (levels == 1 ? plotW / 2.0 : plotW * static_cast<double>(i) / static_cast<double>(levels - 1));
    };
    // Pixel rows grow downwards, hence 1 - rate: a rate of 0.75 lands at 40 + 400 * 0.25 = 140.
    // Rates outside 0 to 1 are pinned to the edge.
    auto py = [&](double rate) { return kTop + plotH * (1.0 - std::clamp(rate, 0.0, 1.0)); };

    // The grid every 25 %, the axes and their numbers.
    for (int p = 0; p <= 100; p += 25) {
        const int y = static_cast<int>(py(p / 100.0));
        canvas.rect(kLeft, y, plotW, 1, kGrid);
        const std::string label = std::to_string(p) + "%";
        // Right-aligned 12 pixels from the axis; the 7 lifts text of 14 pixels' height to centre
        // it on its grid line.
        canvas.text(kLeft - 12 - Canvas::textWidth(label, 2), y - 7, label, 2, kInk);
    }
    // Drawn after the grid so that the ink covers the grid line at 0 %.
    canvas.rect(kLeft, kTop, 2, plotH + 1, kInk);
    canvas.rect(kLeft, kTop + plotH, plotW, 2, kInk);
    for (size_t i = 0; i < levels; ++i) {
        const int x = static_cast<int>(px(i));
        canvas.rect(x, kTop + plotH, 2, 8, kInk);
        const std::string label = "L" + std::to_string(i + 1);
        canvas.text(x - Canvas::textWidth(label, 2) / 2, kTop + plotH + 14, label, 2, kInk);
    }
    canvas.text(kLeft + plotW / 2 - Canvas::textWidth("level", 2) / 2, kHeight - 22, "level", 2, kInk);
    canvas.text(8, 12, "win rate", 2, kInk);

    canvas.text(kWidth - kRight + 24, kTop - 24, "reaction aim", 2, kInk);
    // One line per setting and its legend row.
    for (size_t k = 0; k < series.size(); ++k) {
        // The colours repeat after the sixth setting.
        const Rgb colour = kColours[k % (sizeof kColours / sizeof kColours[0])];
        const auto& rates = series[k].winRates;
        // Written as i + 1 < size because size() - 1 would wrap round for an empty series. A
        // series with one rate gets a dot and no line.
        for (size_t i = 0; i + 1 < rates.size(); ++i) canvas.line(px(i), py(rates[i]), px(i + 1), py(rates[i + 1]), 3, colour);
        for (size_t i = 0; i < rates.size(); ++i) canvas.dot(px(i), py(rates[i]), 5, colour);
        // Rows are 36 pixels apart: the first setting's row is at y = 50, the second's at 86.
        const int ly = kTop + 10 + static_cast<int>(k) * 36;
        const int lx = kWidth - kRight + 24;
        canvas.rect(lx, ly + 4, 26, 6, colour);
        // The defaults, 450.0 and 20.0, read "450ms 20pt".
        const std::string legend = std::to_string(static_cast<int>(std::lround(series[k].skill.reactionMs))) + "ms " +
                                   std::to_string(static_cast<int>(std::lround(series[k].skill.aimPoints))) + "pt";
        canvas.text(lx + 34, ly, legend, 2, kInk);
    }

    eng::RefPtr<eng::Image> image(eng::Image::createWithPixels(kWidth, kHeight, canvas.data(), false));
    return image && image->saveToFile(path);
}

}  // namespace tp::playtest
