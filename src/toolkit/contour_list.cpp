// Building, copying and freeing contours and contour lists.
#include "toolkit/contour.h"

void ContourInit(contour* c) {
    array_create(&c->data, &c->count, &c->capacity, &c->grow, sizeof(contour_vertex), nullptr, 0, 0, 20);
}

int ContourAddVertex(contour* c, double x, double y, double z, std::int32_t type, std::int32_t flags) {
    const contour_vertex v{x, y, z, type, flags};
    return array_add(&c->count, &c->capacity, c->grow, &c->data, sizeof(contour_vertex), &v);
}

int ContourCopy(const contour* source, contour* copy) {
    return array_create(&copy->data, &copy->count, &copy->capacity, &copy->grow, sizeof(contour_vertex), source->data,
                        source->count, source->count, source->grow > 0 ? source->grow : 20);
}

void ContourFree(contour* c) { array_free(&c->count, &c->capacity, &c->data); }

void ContourListInit(contour_list* list) {  // room for a first step's contours, so adding them moves nothing
    array_create(&list->data, &list->count, &list->capacity, &list->grow, sizeof(contour), nullptr, 0, 5, 5);
}

int ContourListAdd(contour_list* list, const contour* c) {
    if (list->data && list->count < list->capacity) {  // room for it: lists made to size fill up this way
        ContourListItems(*list)[list->count] = *c;
        return list->count++;
    }
    return array_add(&list->count, &list->capacity, list->grow, &list->data, sizeof(contour), c);
}

void ContourListFree(contour_list* list) {
    for (int i = 0; i < list->count; ++i) ContourFree(&ContourListItems(*list)[i]);
    array_free(&list->count, &list->capacity, &list->data);
}
