#pragma once

#include <any>
#include <deque>
#include <functional>
#include <memory>

namespace avatar::behavior {
class NodeInstance;
struct NodeInputLink;
struct NodeOutputLink;
}  // namespace avatar::behavior

namespace runtime_rig::compiler {

class Compiler;

// The compile-time stand-in of one node of the rig graph: the links over which value
// references travel to and from its neighbours, and the function that emits its
// commands. Links live in deques, so their addresses stay put while the compiler lives.
class Node : public std::enable_shared_from_this<Node> {
 public:
  // Produces the value reference that travels over one link.
  using DataFunc = std::function<std::any()>;
  // Emits the node's commands; true when they were emitted.
  using CompileFunc = std::function<bool(Compiler&, Node&)>;

  struct Link {
    // Calls the data func, when there is one, and keeps its result as the value.
    void resolve();

    Node* node = nullptr;      // input link: the upstream node; output link: the owner
    Node* consumer = nullptr;  // input link: the owner; output link: the reader, if any
    const avatar::behavior::NodeInputLink* inputPort = nullptr;
    const avatar::behavior::NodeOutputLink* outputKey = nullptr;
    DataFunc dataFunc;
    Link* linkedInput = nullptr;
    std::any value;
  };

  // Null for the root.
  explicit Node(avatar::behavior::NodeInstance* graphNode) : graphNode_(graphNode) {}

  // Compiles the input nodes in order, then runs the compile func; true once compiled.
  bool compile(Compiler& compiler);
  // Logs this node, its output and input links, and its input nodes indented by two.
  void dump(const Compiler& compiler, unsigned indent) const;
  Link* findInput(const avatar::behavior::NodeInputLink* port);
  Link* findOutput(const avatar::behavior::NodeOutputLink* key);
  void setOutput(const avatar::behavior::NodeOutputLink* key, const avatar::behavior::NodeInputLink* port,
                 Link* linked, Node* consumer, const DataFunc& dataFunc);
  // The link effect of entering the producer under this node through the port.
  void linkProducer(Node& producer, const avatar::behavior::NodeInputLink* port, const DataFunc& dataFunc);

  avatar::behavior::NodeInstance* graphNode() const { return graphNode_; }
  std::deque<Link>& inputs() { return inputs_; }
  std::deque<Link>& outputs() { return outputs_; }
  const std::deque<Link>& inputs() const { return inputs_; }
  const std::deque<Link>& outputs() const { return outputs_; }
  void setCompileFunc(CompileFunc compileFunc) { compileFunc_ = std::move(compileFunc); }
  bool hasCompileFunc() const { return static_cast<bool>(compileFunc_); }
  bool compiled() const { return compiled_; }
  void clearCompiled() { compiled_ = false; }

 private:
  avatar::behavior::NodeInstance* graphNode_;
  std::deque<Link> inputs_;
  std::deque<Link> outputs_;
  CompileFunc compileFunc_;
  bool compiled_ = false;
};

}  // namespace runtime_rig::compiler
