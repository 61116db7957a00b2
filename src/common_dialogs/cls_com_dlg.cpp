#include "common_dialogs/cls_com_dlg.h"
