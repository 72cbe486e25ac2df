/*
 * Starts and stops the header's turning by enabling its component.
 */
#include "game/board/HoldBoarder.h"

#include "game/board/RotateFollow.h"

void HoldBoarder::Active() {
    if (header) header->SetEnabled(true);
}

void HoldBoarder::Disactive() {
    if (header) header->SetEnabled(false);
}
