// A running scene on a fresh director, stepped a frame (1/60 s) at a time:
// the stage the scene-graph tests act on. Needs no GL context.
#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/render_view.h"
#include "engine/scene.h"

namespace eng::test {

constexpr float kFrame = 1.0f / 60;

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderView::setSurfaceSize(400, 300);
        Director::getInstance()->reset();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A plain node added to the running scene; the scene holds it.
    Node* addNode(Node* parent = nullptr, int z = 0) {
        RefPtr<Node> node = Node::create();
        (parent ? parent : scene_.get())->addChild(node.get(), z);
        return node.get();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->frame(kFrame, false);
    }
    long frame() const { return Director::getInstance()->frameCount(); }

    RefPtr<Scene> scene_;
};

}  // namespace eng::test
