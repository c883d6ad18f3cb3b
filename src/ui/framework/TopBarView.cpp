#include "ui/framework/TopBarView.h"

TopBarView::~TopBarView() = default;

engine::Transform* TopBarView::particleTarget(Currency) { return nullptr; }
bool TopBarView::isCountPaused(Currency) const { return false; }
void TopBarView::SetCountPaused(Currency, bool) {}
CurrencyParticlesToTopBar* TopBarView::particlesToTopBar() { return nullptr; }
void TopBarView::OnClickBikesMenu(bool) {}
void TopBarView::OnClickGarageRider(bool) {}
void TopBarView::DestroyStoreMenu() {}
PlayerMiniProfile* TopBarView::playerProfile() { return nullptr; }
