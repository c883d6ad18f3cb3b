#pragma once
// Hosts the events menu's downloads: destroying its object abandons them.
#include "core/Component.h"

class EventContentDownloader : public engine::Component {};
