#pragma once

#include "catalogue/Track.h"
