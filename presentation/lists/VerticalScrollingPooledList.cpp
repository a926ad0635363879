#include "presentation/lists/VerticalScrollingPooledList.h"
