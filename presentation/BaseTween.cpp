/*
 * Registers BaseTween with reflection as a component without fields or operations.
 */
#include "presentation/BaseTween.h"

TR_REFLECT(BaseTween, engine::Component) {}
