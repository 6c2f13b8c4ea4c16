/*
 * Checks the geometry behind the video pane. VideoSourceOf turns a STROVA_VIEW and a pan into the
 * part of the picture to show. DragPan turns a drag between two points into a pan, and ClampPan
 * keeps a pan within what the zoom allows. The expected values fix the units: a zoom factor of 100
 * means no zoom, zoom centres and drag points are counted in thousandths, play rectangles are in
 * picture pixels, and pans are fractions of the picture.
 */
#include <gtest/gtest.h>

#include "libs/strova/VideoSurface.h"

using strova::ClampPan;
using strova::DragPan;
using strova::VideoPan;
using strova::VideoSourceOf;
using strova::VideoSourceRect;

namespace
{
// Every other view field stays zero, so these views are neither mirrored nor dragging.
STROVA_VIEW View(int factor, int cx, int cy, RECT play = {})
{
    STROVA_VIEW v{};
    v.nZoomFactor = factor;
    v.nZoomX = cx;
    v.nZoomY = cy;
    v.rcPlay = play;
    return v;
}

struct SourceCase
{
    const char* name;
    STROVA_VIEW view;
    VideoPan pan;
    VideoSourceRect want;
};

TEST(VideoGeometry, ShownPartOfA200x100Picture)
{
    // Worked case: factor 200 halves the 200x100 picture to 100x50 and centre 500 is pixel
    // (100,50), so the shown part starts at (50,25); a centre near an edge is moved in so the part
    // stays inside; a pan of 0.1,-0.1 shifts that centre 20 pixels right and 10 up, giving
    // (70,15).
    const SourceCase cases[] = {
        {"never zoomed", View(0, 0, 0), {}, {0, 0, 200, 100}},
        {"factor 100 ignores the centre", View(100, 0, 0), {}, {0, 0, 200, 100}},
        {"factor 200 around the middle", View(200, 500, 500), {}, {50, 25, 100, 50}},
        {"centre at the corner stays inside", View(200, 0, 0), {}, {0, 0, 100, 50}},
        {"centre past the far corner stays inside", View(200, 1500, 1000), {}, {100, 50, 100, 50}},
        {"play rectangle", View(100, 500, 500, {20, 10, 120, 60}), {}, {20, 10, 100, 50}},
        {"zoom within the play rectangle", View(200, 500, 500, {20, 10, 120, 60}), {}, {45, 22.5, 50, 25}},
        {"play rectangle outside the picture", View(100, 500, 500, {300, 0, 400, 50}), {}, {0, 0, 200, 100}},
        {"play rectangle turned round", View(100, 500, 500, {120, 60, 20, 10}), {}, {0, 0, 200, 100}},
        {"play rectangle cut at the edge", View(100, 500, 500, {150, 50, 400, 300}), {}, {150, 50, 50, 50}},
        {"pan moves the centre", View(200, 500, 500), {0.1, -0.1}, {70, 15, 100, 50}},
        {"pan stops at the edge", View(400, 500, 500), {1.0, 0}, {150, 37.5, 50, 25}},
        {"pan means nothing unzoomed", View(100, 500, 500), {0.3, 0.3}, {0, 0, 200, 100}},
    };
    for (const SourceCase& c : cases) {
        // Names the failing case, since all cases share the same expectations.
        SCOPED_TRACE(c.name);
        const VideoSourceRect r = VideoSourceOf(c.view, 200, 100, c.pan);
        EXPECT_DOUBLE_EQ(c.want.x, r.x);
        EXPECT_DOUBLE_EQ(c.want.y, r.y);
        EXPECT_DOUBLE_EQ(c.want.width, r.width);
        EXPECT_DOUBLE_EQ(c.want.height, r.height);
    }
}

TEST(VideoGeometry, EmptyPictureShowsNothing)
{
    // A picture with no size gives a shown part with no size, whatever the zoom.
    const VideoSourceRect r = VideoSourceOf(View(200, 500, 500), 0, 0, {});
    EXPECT_EQ(0, r.width);
    EXPECT_EQ(0, r.height);
}

TEST(VideoGeometry, DragFollowsTheCursor)
{
    struct Case
    {
        const char* name;
        int factor;
        BOOL mirror;
        POINT start, now;
        VideoPan want;
    } const cases[] = {
        {"right at 2x shows more of the left", 200, FALSE, {500, 500}, {600, 500}, {-0.05, 0}},
        {"mirrored, right shows more of the right", 200, TRUE, {500, 500}, {600, 500}, {0.05, 0}},
        {"up at 4x shows more of the bottom", 400, FALSE, {500, 500}, {500, 100}, {0, 0.1}},
        {"no move, no pan", 290, FALSE, {123, 456}, {123, 456}, {0, 0}},
    };
    // A drag of 100 thousandths at 2x gives 0.1/2 = 0.05 of pan, against the drag unless mirrored;
    // at 4x a move of 400 upward gives 0.4/4 = 0.1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STROVA_VIEW v = View(c.factor, 500, 500);
        v.bMirror = c.mirror;
        const VideoPan p = DragPan(v, c.start, c.now);
        EXPECT_DOUBLE_EQ(c.want.x, p.x);
        EXPECT_DOUBLE_EQ(c.want.y, p.y);
    }
}

TEST(VideoGeometry, PanIsKeptWithinWhatTheZoomShows)
{
    // At 2x around the middle the centre may move a quarter each way.
    const VideoPan far = ClampPan(View(200, 500, 500), {5, -5});
    // Both requested pans of 5 and -5 are cut to 0.25, the quarter a half-wide view can move its
    // centre either way.
    EXPECT_DOUBLE_EQ(0.25, far.x);
    EXPECT_DOUBLE_EQ(-0.25, far.y);
    const VideoPan none = ClampPan(View(100, 500, 500), {0.2, 0.2});
    EXPECT_EQ(0, none.x);
    EXPECT_EQ(0, none.y);
    // A centre off the middle still lets the pan bring the far edge in.
    const VideoPan offCentre = ClampPan(View(200, 100, 500), {-1, 0});
    EXPECT_DOUBLE_EQ(0, offCentre.x);
    const VideoPan back = ClampPan(View(200, 100, 500), {1, 0});
    // 0.65 is the pan that takes the centre from 0.1 to 0.75, the furthest right a half-wide view
    // can sit.
    EXPECT_DOUBLE_EQ(0.65, back.x);
}
} // namespace
