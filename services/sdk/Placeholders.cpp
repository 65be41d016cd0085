/*
 * Registers two components without behaviour, under their own class names.
 */
#include "services/sdk/Placeholders.h"

ENGINE_REGISTER(ATTIOSDialogHelper, "ATTIOSDialogHelper")
ENGINE_REGISTER(AdvertisingTrackingFlag, "AdvertisingTrackingFlag")
