#include "history/HistoryStore.h"
