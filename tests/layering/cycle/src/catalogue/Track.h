#pragma once

#include "core/Text.h"
#include "downloads/Task.h"
