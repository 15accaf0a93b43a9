# The place and time inputs' pictures (art/InputArt.cpp), drawn with cairo.
list(APPEND bundle_files closeButtonIphone.png closeButtonNightvisionIphone.png closeButtonIpad.png
     closeButtonNightvisionIpad.png)
