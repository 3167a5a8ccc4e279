#include "reports/ReportHolder.h"
