#pragma once
// Page Down through a real viewer window, in the hex view and in the text
// view, and the paint of each page alone.

class ViewerWindow;

struct PagingTimes {
    double pageHex = 0, paintHex = 0, pageText = 0, paintText = 0; // medians, ms
};

// Presses Page Down runs times in each view, in rounds that alternate between
// the views so that a slow spell of the machine weighs on both alike. The
// window must stand where runs + 100 more blocks follow.
PagingTimes measurePaging(ViewerWindow *child, int runs);
