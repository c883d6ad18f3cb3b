/*
 * Gives the panel interface's virtual destructor its one out-of-line definition.
 */
#include "ui/framework/SledPowerPanelView.h"

SledPowerPanelView::~SledPowerPanelView() = default;
