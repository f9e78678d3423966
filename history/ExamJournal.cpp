#include "history/ExamJournal.h"
