# The telescope pictures: link kinds, control pad arrows and slew rates (drawn with cairo
# in telescope/TelescopeArt.cpp).
list(APPEND bundle_files wifiBigIconIpad.png quorvatBigIconIpad.png)
foreach(_d Up Down Left Right)
  list(APPEND bundle_files telescopeControlArrow${_d}.png telescopeControlArrowOn${_d}.png)
endforeach()
foreach(_r Fast Medium Slow Tracking)
  list(APPEND bundle_files slew${_r}Ipad.png slew${_r}Iphone.png)
endforeach()
