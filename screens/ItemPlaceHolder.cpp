/*
 * Registers the stars, lock objects and numbers of a level button by name, so scene data can set
 * them.
 */
#include "screens/ItemPlaceHolder.h"

TR_REFLECT(ItemPlaceHolder, engine::Component) {
    t.field("stars", &ItemPlaceHolder::stars);
    t.field("lockedScreen", &ItemPlaceHolder::lockedScreen);
    t.field("lockImage", &ItemPlaceHolder::lockImage);
    t.field("level", &ItemPlaceHolder::level);
    t.field("noOfStars", &ItemPlaceHolder::noOfStars);
}
