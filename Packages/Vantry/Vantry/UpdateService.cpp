/*
 * Defines the virtual destructor through which an implementation is destroyed.
 */
#include "UpdateService.h"

UpdateService::~UpdateService() = default;
