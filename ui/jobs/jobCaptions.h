#pragma once

class LabelUnity;

// The design sizes each caption for the width its font had there; the fonts
// installed here may run wider. A caption that would be cut takes the free
// room beside it, on the side its alignment leaves open, and only what then
// still does not fit is set in a smaller size. Runs from the design size and
// place each time, so placing the controls again gives the same result.
void fitCaption(LabelUnity *caption);
