#include "platform/printer_runtime.h"
