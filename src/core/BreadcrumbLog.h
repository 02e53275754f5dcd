#pragma once
// The log queue is shared with the plug-in host, so it lives with the platform services.
#include "platform/BreadcrumbLog.h"
