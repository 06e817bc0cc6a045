// State, option, grow-mode and drag-mode bits of a view.
#pragma once

#include <stdint.h>

// state
constexpr uint16_t sfVisible = 0x0001, sfCursorVis = 0x0002, sfCursorIns = 0x0004,
                   sfShadow = 0x0008, sfActive = 0x0010, sfSelected = 0x0020,
                   sfFocused = 0x0040, sfDragging = 0x0080, sfDisabled = 0x0100,
                   sfModal = 0x0200, sfExposed = 0x0800;

// options
constexpr uint16_t ofSelectable = 0x0001, ofTopSelect = 0x0002, ofFirstClick = 0x0004,
                   ofFramed = 0x0008, ofPreProcess = 0x0010, ofPostProcess = 0x0020,
                   ofBuffered = 0x0040, ofTileable = 0x0080, ofCenterX = 0x0100,
                   ofCenterY = 0x0200, ofCentered = 0x0300;

// growMode: which edges follow the owner's bottom-right corner when it moves
constexpr uint8_t gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08,
                  gfGrowAll = 0x0F, gfGrowRel = 0x10;

// dragMode
constexpr uint8_t dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10, dmLimitLoY = 0x20,
                  dmLimitHiX = 0x40, dmLimitHiY = 0x80, dmLimitAll = 0xF0;

// How setCurrent moves the selection (see TGroup::setCurrent).
enum class SelectMode { normal, enter, leave };
