#pragma once
// The roll cage's ragdoll lives with the sled's (RagdollSled.h).
#include "race/participant/RagdollSled.h"
