// The node table of the sketch: every edge end once, the ends of one point (a node) together and in clockwise order
// of the directions in which their edges leave it, and the run flags that tell which pieces of one sketch entity
// continue one another through a node.
#pragma once

#include <cstdint>
#include <vector>

struct node_end {
    std::int32_t point;             // pool index of the node
    std::int32_t end_id;            // edge * 2, + 1 for the edge's end
    std::int32_t right_corner;      // corner on the face right of this end, seen from the node along the edge
    std::int32_t next_left_corner;  // corner on the left face of the clockwise next end
};

std::vector<node_end>& NodeTable();

int NodeTableInit();
int NodeTableFree();
int BuildNodeTable();
// The first record of the node after the record's node (-1: the first node); -1 when there is none.
int NextNodeGroup(int record);
int NextEndAtNode(int record);
int PrevEndAtNode(int record);
int NodeGroupEnd(int record);
// Clockwise from the record, the first other record of the same sketch entity; -1 when there is none.
int ContinuationAtNode(int record);
int RunEnd(int record);
// The unit plan direction in which the edge leaves its start (end 0) or its end (end 1).
void EndDirection(int edge, int end, double out[3]);
int CompareEndDirections(int a, int b);
// True when the edges of the two records leave their node in the same direction (their curvature aside).
bool LeaveTheSameWay(int a, int b);
