#include "game/screens/BackKey.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/content/AdCard.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/shop/ShopManager.h"

void PressBack() {
    if (tf::Scene* scene = tf::Scene::Active())
        for (AdCard* card : scene->FindAll<AdCard>())
            if (card->isOpen()) {
                tf::Button* close = card->closeButton;
                if (close && close->interactable && close->isActiveAndEnabled()) close->onClick.Invoke();
                return;
            }
    if (MessageUI* holder = MessageUI::Instance())
        if (MessagePopup* popup = holder->message; popup && popup->gameObject().activeInHierarchy()) {
            popup->ClosePopup();
            return;
        }
    if (ShopManager* shop = ShopManager::Instance())
        if (shop->home && shop->home->interactable && shop->home->isActiveAndEnabled())
            shop->home->onClick.Invoke();
}
