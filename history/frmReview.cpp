#include "history/frmReview.h"
