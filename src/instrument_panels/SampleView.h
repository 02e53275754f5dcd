#pragma once

/** The sampler's waveform view: which frames [start, end) of the sample it shows, and how
    zoom and pan move it. An end of 0 or less means the sample's end; 0/0 is the whole sample. */
namespace vt::panels
{
struct SampleView
{
    int start = 0, end = 0;
    bool operator== (const SampleView&) const = default;
};

/** The view made safe for a sample of this length: the span never longer than the sample and
    the start within 0..length - span. A view that covers the whole sample becomes 0/0. */
SampleView clampView (SampleView, int length) noexcept;

/** The number of frames the view shows (after clampView). */
int viewSpan (SampleView, int length) noexcept;

/** One wheel step at frac (0..1 across the view): zoom in by 0.8 when wheelUp, else out by
    1.25; the span stays within 256 and the length (the length wins when shorter), the frame
    under the pointer stays put, and a view reaching both ends resets to 0/0. */
SampleView zoomView (SampleView, int length, bool wheelUp, float frac) noexcept;

/** A pan from the view at the press by dragging dx pixels across a view of viewWidth
    pixels (right moves back in time); stops at the start and at the end. */
SampleView panView (SampleView atPress, int length, float dx, float viewWidth) noexcept;

/** The frame under x (pixels from the view's left), clamped to 0..length. */
int frameAtX (SampleView, int length, float x, float viewWidth) noexcept;
/** The x of a frame, from the view's left. */
float xOfFrame (SampleView, int length, double frame, float viewWidth) noexcept;
} // namespace vt::panels
