#include "engine/backend/sdl/TextRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// One pixel per byte, counting the bytes measured.
struct Ruler {
    size_t measured = 0;
    int operator()(std::string_view s) {
        measured += s.size();
        return int(s.size());
    }
};

std::string fit(std::string_view text, int width, int lines, Ruler* ruler = nullptr) {
    Ruler own;
    Ruler& r = ruler ? *ruler : own;
    return engine::sdl::fitLines(text, width, lines, [&r](std::string_view s) { return r(s); });
}

TEST(FitLines, WrapsAtSpacesAndCutsWhatDoesNotFitWithAnEllipsis) {
    struct Case {
        const char* text;
        int width, lines;
        const char* shown;
    } cases[] = {
        {"short", 20, 3, "short"},
        {"one two three four", 9, 3, "one two\nthree\nfour"},
        {"first line\nsecond", 20, 2, "first line\nsecond"},
        {"one two three four five", 9, 2, "one two\nthree\u2026"},
        // The ellipsis (three bytes wide here) takes the place of what it must.
        {"one two three four five", 9, 1, "one\u2026"},
        // A word wider than the line is broken where it must, between characters.
        {"abcdefghijkl", 5, 2, "abcde\nfg\u2026"},
        {"ab\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 end", 4, 1, "a\u2026"},
        // Blanks left over are no reason for an ellipsis.
        {"done\n\n  \n", 10, 1, "done"},
    };
    for (const Case& c : cases) EXPECT_EQ(fit(c.text, c.width, c.lines), c.shown) << c.text;
}

TEST(FitLines, MeasuresOnlyWhatItShows) {
    std::string huge;
    while (huge.size() < 1 << 20) huge += "word ";
    Ruler ruler;
    std::string shown = fit(huge, 80, 6, &ruler);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 5);
    EXPECT_LT(ruler.measured, 100u * 1000u) << "a megabyte of text is measured only as far as six lines";
    std::string oneWord(1 << 20, 'x');
    ruler.measured = 0;
    shown = fit(oneWord, 80, 6, &ruler);
    EXPECT_LT(ruler.measured, 100u * 1000u);
}

}  // namespace
