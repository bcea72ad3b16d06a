#pragma once
// The installation's logging framework in one include.

#include "logging/console.h"
#include "logging/destination.h"
#include "logging/destination_factory.h"
#include "logging/literals.h"
#include "logging/log_level.h"
#include "logging/log_stream.h"
#include "logging/log_wrapper.h"
#include "logging/reporting_types.h"
