#include "presentation/lists/HorizontalScrollingPooledList.h"
