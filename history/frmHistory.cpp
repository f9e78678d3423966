#include "history/frmHistory.h"
