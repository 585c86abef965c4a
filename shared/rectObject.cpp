/*
 * Copies the eight base fields singly; a sizeObject's own width and height are not among them.
 */
#include "rectObject.h"

std::shared_ptr<rectObject> rectObject::clone() const
{
    auto copy = std::make_shared<rectObject>();
    copy->width = width;
    copy->height = height;
    copy->x = x;
    copy->y = y;
    copy->left = left;
    copy->right = right;
    copy->top = top;
    copy->bottom = bottom;
    return copy;
}
