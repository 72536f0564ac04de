/*
 * Keeps the canvas registered with the UISystem while enabled; without a UISystem it does nothing.
 */
#include "platform/ui/ui_canvas.h"

#include "platform/ui/ui_system.h"

namespace dinosim {

void UICanvas::OnEnable() {
    if (UISystem* ui = UISystem::Find()) ui->Register(*this);
}

void UICanvas::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->Unregister(*this);
}

}  // namespace dinosim
