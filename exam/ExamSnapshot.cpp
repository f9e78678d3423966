#include "exam/ExamSnapshot.h"
