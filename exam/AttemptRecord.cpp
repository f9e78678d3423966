#include "exam/AttemptRecord.h"
