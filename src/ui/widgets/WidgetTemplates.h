#pragma once
// The widgets' templates ("Menu/Widgets/<name>"): start-up registers them once; again is harmless.
void RegisterWidgetTemplates();
