// Layouts at any DPI; see dpi_layout.h.
#include "core/windows/dpi_layout.h"

#include <algorithm>
#include <utility>

namespace tarnel {

namespace {

// The horizontal view of a box; the vertical one is the same with the axes swapped.
struct Span {
    int start, length, crossStart, crossLength;
    int End() const { return start + length; }
    int CrossEnd() const { return crossStart + crossLength; }
};

Span Along(const Box& box, bool vertical) {
    return vertical ? Span{box.top, box.height, box.left, box.width}
                    : Span{box.left, box.width, box.top, box.height};
}

void Store(Box& box, const Span& span, bool vertical) {
    if (vertical) {
        box.top = span.start;
        box.height = span.length;
    } else {
        box.left = span.start;
        box.width = span.length;
    }
}

bool SharesRows(const Span& a, const Span& b) {
    return a.crossStart < b.CrossEnd() && b.crossStart < a.CrossEnd();
}

bool Encloses(const Span& outer, const Span& inner) {
    return outer.start <= inner.start && inner.End() <= outer.End() &&
           outer.crossStart <= inner.crossStart && inner.CrossEnd() <= outer.CrossEnd();
}

// Where a box's growth past its end stops: at the next blocking box that starts below its start
// (kept `gap` away when it was), at the end of a frame it lies in (as far in as it was), or at
// the client's edge.
int LimitAfter(const std::vector<LaidBox>& boxes, std::size_t index, int clientEnd, int gap,
               bool vertical) {
    const Span self = Along(boxes[index].box, vertical);
    int limit = clientEnd;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Span other = Along(boxes[i].box, vertical);
        if (i == index || !SharesRows(self, other)) {
            continue;
        }
        if (boxes[i].blocks && other.start > self.start) {
            limit = std::min(limit, other.start - (other.start - self.End() >= gap ? gap : 0));
        } else if (!boxes[i].blocks && Encloses(other, self)) {
            limit = std::min(limit, other.End() - std::min(gap, other.End() - self.End()));
        }
    }
    return limit;
}

int LimitBefore(const std::vector<LaidBox>& boxes, std::size_t index, int gap, bool vertical) {
    const Span self = Along(boxes[index].box, vertical);
    int limit = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Span other = Along(boxes[i].box, vertical);
        if (i == index || !SharesRows(self, other)) {
            continue;
        }
        if (boxes[i].blocks && other.End() < self.End() && other.start < self.start) {
            limit = std::max(limit, other.End() + (self.start - other.End() >= gap ? gap : 0));
        } else if (!boxes[i].blocks && Encloses(other, self)) {
            limit = std::max(limit, other.start + std::min(gap, self.start - other.start));
        }
    }
    return limit;
}

void Grow(std::vector<LaidBox>& boxes, std::size_t index, int needed, int& clientLength, int gap,
          bool vertical) {
    Span self = Along(boxes[index].box, vertical);
    int missing = needed - self.length;
    if (missing <= 0) {
        return;
    }
    const int limitAfter = LimitAfter(boxes, index, clientLength, gap, vertical);
    const int after = std::min(missing, std::max(0, limitAfter - self.End()));
    self.length += after;
    missing -= after;
    Store(boxes[index].box, self, vertical);
    const int limitBefore = LimitBefore(boxes, index, gap, vertical);
    const int before = std::min(missing, std::max(0, self.start - limitBefore));
    self.start -= before;
    self.length += before;
    missing -= before;
    Store(boxes[index].box, self, vertical);
    if (missing <= 0) {
        return;
    }
    // A new column where the box's room ends: what lies beyond moves over, what spans it
    // stretches (the box itself, and the frames around it).
    const int at = std::min(self.End(), limitAfter);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Span other = Along(boxes[i].box, vertical);
        if (i == index || (other.start < at && other.End() > at) ||
            (!boxes[i].blocks && other.End() == at && Encloses(other, self))) {
            other.length += missing;
        } else if (other.start >= at) {
            other.start += missing;
        }
        Store(boxes[i].box, other, vertical);
    }
    clientLength += missing;
}

}  // namespace

int ScaleToDpi(int value, int dpi) {
    const long long scaled = static_cast<long long>(value) * dpi;
    const long long half = kDesignDpi / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kDesignDpi
                                        : -((-scaled + half) / kDesignDpi));
}

Box ScaleBox(const Box& box, int dpi) {
    const int left = ScaleToDpi(box.left, dpi);
    const int top = ScaleToDpi(box.top, dpi);
    return Box{left, top, ScaleToDpi(box.Right(), dpi) - left, ScaleToDpi(box.Bottom(), dpi) - top};
}

int PictureScaleFor(int dpi) {
    int best = 100;
    for (int scale : {150, 200}) {
        // |dpi/96 - scale/100| < |dpi/96 - best/100|, in whole numbers.
        const long long gap =
            static_cast<long long>(dpi) * 100 - static_cast<long long>(scale) * kDesignDpi;
        const long long bestGap =
            static_cast<long long>(dpi) * 100 - static_cast<long long>(best) * kDesignDpi;
        if ((gap < 0 ? -gap : gap) < (bestGap < 0 ? -bestGap : bestGap)) {
            best = scale;
        }
    }
    return best;
}

void MakeRoom(std::vector<LaidBox>& boxes, std::size_t index, Extent needed, Extent& client,
              int gap) {
    Grow(boxes, index, needed.width, client.width, gap, false);
    Grow(boxes, index, needed.height, client.height, gap, true);
}

}  // namespace tarnel
