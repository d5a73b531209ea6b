// Moved to tests/support/GLTestSupport.h (link tp_test_gl).
#pragma once
#include "tests/support/GLTestSupport.h"
