// The city's roads as a graph for the autopilot: intersections are nodes, the road between two
// neighbouring intersections is an edge both ways. Routes are planned with A* and come back as
// points along the road centrelines.
#pragma once

#include <utility>
#include <vector>

#include "content/City.h"

class RoadGraph {
public:
    explicit RoadGraph(const CityLayout& city);

    // The point on a road centreline nearest to `point` (ground plane).
    engine::Vector3 Snap(engine::Vector3 point) const;
    // A route from `from` to `to`, each snapped to its nearest road: the snapped start, the
    // intersections passed, the snapped end. Empty when closed roads leave no way through.
    std::vector<engine::Vector3> Route(engine::Vector3 from, engine::Vector3 to) const;
    // As above for a car at `from` facing `forward`: the route leaves along the road ahead of
    // it, so a goal behind the car is reached round a block instead of by turning on the spot.
    std::vector<engine::Vector3> Route(engine::Vector3 from, engine::Vector3 to,
                                       engine::Vector3 forward) const;
    // As above, arriving at `to` travelling along `arrive` (a zone that lies in one lane).
    std::vector<engine::Vector3> Route(engine::Vector3 from, engine::Vector3 to,
                                       engine::Vector3 forward, engine::Vector3 arrive) const;
    // The same route written into `route`, whose memory is kept (a HUD replans as it drives).
    void Route(engine::Vector3 from, engine::Vector3 to, engine::Vector3 forward,
               engine::Vector3 arrive, std::vector<engine::Vector3>& route) const;
    // Takes the road between neighbouring intersections (i, j) and (k, l) out of every route.
    void CloseRoad(int i, int j, int k, int l);

private:
    struct Edge {
        int a, b;
        bool open = true;
    };
    int Node(int i, int j) const { return j * (columns + 1) + i; }
    // The open edge nearest to `point` and the nearest point on it.
    int NearestEdge(engine::Vector3 point, engine::Vector3& onEdge) const;
    // `forward` zero: both ends of the start's road are open to the search; `arrive` zero:
    // the goal may be entered from either end of its road.
    void Search(int fromEdge, engine::Vector3 start, int toEdge, engine::Vector3 goal,
                engine::Vector3 forward, engine::Vector3 arrive) const;

    // The search's working memory, kept from one search to the next so that planning again
    // allocates nothing (the graph is only used from the main thread).
    struct Scratch {
        using Entry = std::pair<float, int>;  // estimated total, state
        std::vector<float> cost;
        std::vector<int> previous;
        std::vector<Entry> open;
        std::vector<int> path;
    };
    mutable Scratch search;

    int columns;
    std::vector<engine::Vector3> nodes;
    std::vector<Edge> edges;
    std::vector<std::vector<int>> edgesOf;  // per node, the edges that touch it
};

// The route moved `offset` metres to the right of its direction of travel, the lane a car keeps
// to; corners meet where the two offset lines cross.
std::vector<engine::Vector3> KeepRight(const std::vector<engine::Vector3>& route, float offset);
// The same lane written into `lane` (which must not be `route`), its memory kept.
void KeepRight(const std::vector<engine::Vector3>& route, float offset, std::vector<engine::Vector3>& lane);
