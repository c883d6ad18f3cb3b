#include "ui/framework/TopBarView.h"

TopBarView::~TopBarView() = default;
