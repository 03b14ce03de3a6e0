/*
 * Keeps a constraint solver matched to a view tree rooted at `m_root` and reads the views' frames
 * from its solution. `rebuild` walks the tree and turns the root's size, each view's intrinsic
 * needs and each constraint into `Spec`s keyed by object and `Part`; `apply` adds those to the
 * solver, changes them in place or refuses them, after removing what has left the tree. `update`
 * picks a full rebuild or the recorded changes, solves with text re-measured at its width, and
 * starts over from an empty solver when a conflict comes up during an in-place change or rounding
 * breaks a required constraint. `frame` reads results, `apply(UIView&)` writes them to subviews,
 * and `fittingSize` runs the same path toward a target size.
 */
#include "Platform/UIKit/LayoutEngine.hpp"

#include "Platform/Foundation/Logger.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/UILayoutGuide.hpp"
#include "Platform/UIKit/UIScrollView.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace UIKit {
namespace {

using Axis = NSLayoutConstraint::Axis;

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("UIKit", "LayoutConstraints");
    return logger;
}

// Multi-line text is measured again at the width it got, which may move it again; a few rounds settle
// every layout we make.
constexpr int maximumWidthPasses = 4;
// What a layout pass may ask of the solver, in row entries rewritten: a second or two of work, far past
// any window's needs, so that no system holds the program up for longer.
constexpr std::uint64_t workLimit = 1'000'000'000;
// A required constraint off by more than this is broken, not rounded.
constexpr double brokenTolerance = 0.01;
// Taking a constraint out of the solver costs a pivot through the rows that hold it; when most of a
// large system leaves at once (a page closing), solving what stays from nothing is several times cheaper.
constexpr std::size_t afreshWhenLeavingAtLeast = 64;

double snap(double value)
{
    // Solutions come out of divisions; a value a rounding error away from a clean one is that one.
    double clean = std::round(value * 4096) / 4096;
    // For example, 10.0000001 × 4096 rounds to 40960, which is 10, and the difference of 1e-7 is
    // under 1e-6, so 10 is returned; adding 0.0 turns −0.0 into +0.0.
    return std::abs(value - clean) < 1e-6 ? clean + 0.0 : value;
}

template <class A, class B>
bool sameObject(const std::weak_ptr<A>& lhs, const std::weak_ptr<B>& rhs)
{
    // Owner comparison looks at the control block, not the address, so a new object placed in a
    // freed one's memory does not match, and an expired `lhs` never matches.
    return !lhs.expired() && !lhs.owner_before(rhs) && !rhs.owner_before(lhs);
}

void canonicalize(std::vector<ConstraintSolver::Term>& terms)
{
    // Sorting, merging and dropping give one canonical form: [y:1, x:2, x:−2] becomes x:0, y:1,
    // which becomes y:1, so `sameTerms` can compare term by term.
    std::sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) { return a.variable.id < b.variable.id; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (out > 0 && terms[out - 1].variable == terms[i].variable)
            terms[out - 1].coefficient += terms[i].coefficient;
        else
            terms[out++] = terms[i];
    }
    terms.resize(out);
    std::erase_if(terms, [](const auto& term) { return std::abs(term.coefficient) < 1e-12; });
}

bool sameTerms(const std::vector<ConstraintSolver::Term>& lhs, const std::vector<ConstraintSolver::Term>& rhs)
{
    return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(), [](const auto& a, const auto& b) {
        // The comparison is exact, which is sound only because both sides went through
        // `canonicalize`.
        return a.variable == b.variable && a.coefficient == b.coefficient;
    });
}

std::string name(const Foundation::NSObject& object)
{
    std::ostringstream text;
    text << object.className() << ":" << static_cast<const void*>(&object);
    return text.str();
}

std::string number(double value)
{
    std::ostringstream text;
    text << snap(value);
    return text.str();
}

} // namespace

std::size_t LayoutEngine::KeyHash::operator()(const Key& key) const
{
    // The part is mixed in so that different parts of one object hash apart.
    return std::hash<const void*>()(key.object) ^ (static_cast<std::size_t>(key.part) * 0x9e3779b97f4a7c15ULL);
}

void LayoutEngine::Linear::add(const Linear& other, double factor)
{
    // Terms are appended without merging, since `apply` canonicalizes later.
    for (const auto& term : other.terms)
        terms.push_back({term.variable, term.coefficient * factor});
    constant += other.constant * factor;
}

LayoutEngine::LayoutEngine(UIView& root, Purpose purpose)
    : m_root(root)
    , m_purpose(purpose)
    , m_fittingPriorities {UILayoutPriority::fittingSizeLevel(), UILayoutPriority::fittingSizeLevel()}
{
}

LayoutEngine::~LayoutEngine()
{
    // Only a layout engine sets `m_takesPartInLayout`, so only it clears the flag on views that
    // still exist.
    if (m_purpose != Purpose::layout)
        return;
    for (auto& [object, item] : m_items) {
        if (auto view = std::dynamic_pointer_cast<const UIView>(item.object.lock()))
            const_cast<UIView&>(*view).m_takesPartInLayout = false;
    }
}

double LayoutEngine::strength(UILayoutPriority priority)
{
    if (priority >= UILayoutPriority::required())
        return ConstraintSolver::required;
    double level = std::clamp<double>(priority.rawValue, 1.0, 999.999);
    // Priorities map onto a log scale from 1 to 10^9: 1 gives 1, 500 gives 10^4.5 (about 31623),
    // and 1000 or more is required.
    return std::pow(10.0, 9.0 * (level - 1.0) / 998.0);
}

void LayoutEngine::constraintDidChange(const NSLayoutConstraint& constraint)
{
    // While a rebuild is pending it will read every constraint anyway. A constraint recorded twice
    // costs little, because `apply` returns early when nothing differs.
    if (!m_needsRebuild)
        m_changedConstraints.push_back(&constraint);
}

void LayoutEngine::viewDidChange(const UIView& view)
{
    // Changes the engine makes itself while applying frames (under `Applying`) are not recorded.
    if (!m_needsRebuild && !m_isApplying)
        m_changedViews.push_back(&view);
}

// --- Keeping the solver in step ----------------------------------------------------------------

void LayoutEngine::rebuild()
{
    // Items and entries not stamped with this generation by the end of the rebuild are removed
    // from the solver.
    ++m_generation;
    m_needsRebuild = false;
    m_changedConstraints.clear();
    m_changedViews.clear();

    std::vector<UIView*> views;
    std::vector<std::pair<NSLayoutConstraint*, UIView*>> constraints;
    // A stack-based walk pushes subviews in reverse, so they come off in order; each constraint is
    // paired with the view that holds it.
    for (std::vector<UIView*> pending {&m_root}; !pending.empty();) {
        UIView* view = pending.back();
        pending.pop_back();
        views.push_back(view);
        for (const auto& constraint : view->constraints())
            constraints.emplace_back(constraint.get(), view);
        for (auto subview = view->subviews().rbegin(); subview != view->subviews().rend(); ++subview)
            pending.push_back(subview->get());
    }
    for (UIView* view : views) {
        if (m_purpose == Purpose::layout)
            view->m_layoutUsesBoundsOrigin = false;
        if (view == &m_root || !view->translatesAutoresizingMaskIntoConstraints())
            markView(*view);
    }
    for (auto [constraint, space] : constraints)
        markItemsOf(*constraint, *space);

    // What the views ask for comes first, so that a constraint that contradicts it is the one refused.
    std::vector<Spec> specs;
    rootSpecs(specs);
    m_wrapping.clear();
    for (UIView* view : views) {
        auto found = m_items.find(view);
        // Views that did not take part in this generation have no item to describe.
        if (found == m_items.end() || found->second.seen != m_generation)
            continue;
        viewSpecs(*view, specs);
        // A view goes on the wrapping list only if its width measurement was not given up (NaN)
        // and it reported an intrinsic width.
        if (!std::isnan(found->second.measuredAtWidth) && found->second.intrinsic.width >= 0 && measuresIntrinsically(*view))
            m_wrapping.push_back(view);
    }
    for (auto [constraint, space] : constraints) {
        if (auto spec = specFor(*constraint))
            specs.push_back(std::move(*spec));
    }

    // What is gone leaves first, so that it cannot stand in the way of what replaces it. A new object in
    // the memory of a freed one has its key: the freed one's entry is gone all the same, or it would
    // stay in the solver beside the new constraints and, conflicting with them, lay the window out
    // afresh.
    for (const Spec& spec : specs) {
        // An entry survives only if the same key comes again with the same live owner.
        if (auto found = m_entries.find(spec.key); found != m_entries.end() && sameObject(found->second.owner, spec.owner))
            found->second.seen = m_generation;
    }
    std::vector<std::pair<std::uint64_t, Key>> gone;
    for (const auto& [key, entry] : m_entries) {
        if (entry.seen != m_generation)
            gone.emplace_back(entry.order, key);
    }
    // For example, with 200 entries and 120 gone, 120 ≥ 64 and 240 > 200, so the solver is rebuilt
    // from nothing; with 100 entries and 60 gone it is not.
    if (gone.size() >= afreshWhenLeavingAtLeast && gone.size() * 2 > m_entries.size()) {
        startAfresh();
        return;
    }
    // Entries leave in the order they were added, which keeps removal deterministic.
    std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, key] : gone) {
        auto found = m_entries.find(key);
        drop(found->second);
        m_entries.erase(found);
        m_entriesChanged = true;
    }
    // Unchanged specs return early in `apply`, so applying all of them costs little.
    for (Spec& spec : specs)
        apply(spec);
    for (auto item = m_items.begin(); item != m_items.end();) {
        if (item->second.seen == m_generation) {
            ++item;
            continue;
        }
        // Only items with an origin were given x and y variables.
        if (item->second.hasOrigin) {
            m_solver.releaseVariable(item->second.x);
            m_solver.releaseVariable(item->second.y);
        }
        m_solver.releaseVariable(item->second.width);
        m_solver.releaseVariable(item->second.height);
        if (m_purpose == Purpose::layout) {
            if (auto view = std::dynamic_pointer_cast<const UIView>(item->second.object.lock()))
                const_cast<UIView&>(*view).m_takesPartInLayout = false;
        }
        item = m_items.erase(item);
    }
}

void LayoutEngine::apply(Spec& spec)
{
    canonicalize(spec.expression.terms);
    auto [found, inserted] = m_entries.try_emplace(spec.key);
    Entry& entry = found->second;
    entry.seen = m_generation;
    if (inserted) {
        entry.order = m_nextOrder++;
        m_entriesChanged = true;
    }
    // When only the constant differs, the cheap `setConstant` path is taken; any other difference
    // removes the old row and adds it again.
    const bool same = !inserted && sameObject(entry.owner, spec.owner) && entry.relation == spec.relation
        && entry.strength == spec.strength && sameTerms(entry.terms, spec.expression.terms);
    if (same) {
        // An entry refused earlier with the same terms and constant stays refused here without
        // another try.
        if (entry.constant == spec.expression.constant)
            return;
        if (entry.inSolver) {
            auto outcome = m_solver.setConstant(entry.handle, spec.expression.constant);
            entry.constant = spec.expression.constant;
            // If the new constant cannot hold, the constraint leaves the solver and is refused
            // with its new constant recorded.
            if (!outcome.holds) {
                drop(entry);
                refuse(spec.key, entry, outcome.conflicting);
            }
            return;
        }
        // A refused constraint that changed is given another chance.
    } else if (!inserted) {
        drop(entry);
    }
    entry.owner = spec.owner;
    entry.terms = std::move(spec.expression.terms);
    entry.constant = spec.expression.constant;
    entry.relation = spec.relation;
    entry.strength = spec.strength;
    auto outcome = m_solver.add(entry.terms, entry.constant, entry.relation, entry.strength);
    if (outcome.holds) {
        entry.handle = outcome.constraint;
        entry.inSolver = true;
        // This mapping lets `reportConflict` name the constraints that the solver returns by
        // handle.
        m_keysByHandle[entry.handle.id] = spec.key;
    } else {
        entry.inSolver = false;
        refuse(spec.key, entry, outcome.conflicting);
    }
}

void LayoutEngine::refuse(const Key& key, Entry& entry, const std::vector<ConstraintSolver::Constraint>& conflicting)
{
    // A change made in place meets the constraints in whatever order the changes came, and a constraint
    // refused earlier may fit now: only a layout from nothing knows which one a fresh layout refuses.
    if (!m_afresh) {
        // Refusals made in place are not logged; `update` sees the flag and lays everything out
        // again from nothing.
        m_needsAfresh = true;
        return;
    }
    m_refusedNow = true;
    auto before = m_refused.find(key);
    // The conflict is logged only when the key is newly refused or refused with a different
    // constant, so a conflict that persists is not logged on every layout.
    if (before == m_refused.end() || before->second != entry.constant)
        reportConflict(key, conflicting);
}

void LayoutEngine::drop(Entry& entry)
{
    // A refused entry has no handle in the solver, so there is nothing to remove.
    if (!entry.inSolver)
        return;
    m_solver.remove(entry.handle);
    m_keysByHandle.erase(entry.handle.id);
    entry.inSolver = false;
}

std::string LayoutEngine::describe(const Key& key) const
{
    auto found = m_entries.find(key);
    auto owner = found == m_entries.end() ? nullptr : found->second.owner.lock();
    if (!owner)
        return "<a constraint that no longer exists>";
    if (key.part == Part::constraint)
        return owner->description();
    const Entry& entry = found->second;
    // Entries are stored as terms + constant related to 0, so width == 100 has constant −100, and
    // the value shown is its negation.
    const std::string value = number(-entry.constant);
    const std::string relation = entry.relation == Relation::lessThanOrEqual ? " <= "
        : entry.relation == Relation::greaterThanOrEqual                     ? " >= "
                                                                             : " == ";
    const auto& view = static_cast<const UIView&>(*owner);
    switch (key.part) {
    case Part::maskX:
    case Part::maskY:
    case Part::maskWidth:
    case Part::maskHeight: {
        static const char* names[] = {"minX", "minY", "width", "height"};
        // This indexing relies on maskX through maskHeight being consecutive and in this order.
        const char* attribute = names[static_cast<int>(key.part) - static_cast<int>(Part::maskX)];
        return "<NSAutoresizingMaskLayoutConstraint " + name(view) + "." + attribute + " == " + value + "   (active)>";
    }
    case Part::hugWidth:
    case Part::resistWidth:
    case Part::hugHeight:
    case Part::resistHeight: {
        const bool width = key.part == Part::hugWidth || key.part == Part::resistWidth;
        const bool hug = key.part == Part::hugWidth || key.part == Part::hugHeight;
        const auto axis = width ? Axis::horizontal : Axis::vertical;
        const auto priority = hug ? view.contentHuggingPriority(axis) : view.contentCompressionResistancePriority(axis);
        return "<NSContentSizeLayoutConstraint " + name(view) + (width ? ".width" : ".height") + relation + value
            + (hug ? " Hug:" : " CompressionResistance:") + number(priority.rawValue) + "   (active)>";
    }
    case Part::minimumWidth:
    case Part::minimumHeight:
        return "<NSContentSizeLayoutConstraint " + name(view) + (key.part == Part::minimumWidth ? ".width" : ".height")
            + " >= 0   (active)>";
    case Part::rootWidth:
    case Part::rootHeight: {
        const bool width = key.part == Part::rootWidth;
        return std::string("<") + (m_purpose == Purpose::fitting ? "UIView-Fitting-" : "UIView-Encapsulated-Layout-")
            + (width ? "Width " : "Height ") + name(view) + (width ? ".width" : ".height") + " == " + value
            + "   (active)>";
    }
    case Part::constraint:
        break;
    }
    return owner->description();
}

void LayoutEngine::reportConflict(const Key& refused, const std::vector<ConstraintSolver::Constraint>& conflicting)
{
    std::string message = "Unable to simultaneously satisfy constraints.\n"
                          "\tProbably at least one of the constraints in the following list is one you don't want.\n"
                          "(\n";
    for (std::size_t i = 0; i < conflicting.size(); ++i) {
        // The first conflicting constraint is described as the refused one; the others are found
        // by handle, and any without a key is skipped.
        Key key = refused;
        if (i > 0) {
            auto found = m_keysByHandle.find(conflicting[i].id);
            if (found == m_keysByHandle.end())
                continue;
            key = found->second;
        }
        message += "    \"" + describe(key) + "\"" + (i + 1 < conflicting.size() ? ",\n" : "\n");
    }
    message += ")\n\nWill attempt to recover by breaking constraint \n" + describe(refused);
    log().error("%{public}@", message);
}

double LayoutEngine::value(Variable variable) const
{
    // Every value read out is snapped, so frames do not carry rounding noise.
    return snap(m_solver.value(variable));
}

void LayoutEngine::solve()
{
    m_solver.solve();
    // Text that wraps is as tall as the width it got makes it; that may move things again.
    for (int pass = 0; pass < maximumWidthPasses; ++pass) {
        bool changed = false;
        for (auto wrapping = m_wrapping.begin(); wrapping != m_wrapping.end();) {
            UIView& view = **wrapping;
            Item& item = m_items.at(&view);
            // Widths are clamped at 0 before measuring.
            const CGFloat width = std::max(0.0, value(item.width));
            // No room at all (a hidden view) says nothing about the lines its text needs; measured there,
            // it would keep asking for no more width once it shows again.
            if (width == item.measuredAtWidth || width <= 0) {
                ++wrapping;
                continue;
            }
            auto measured = view.intrinsicContentSizeAtWidth(width);
            // A view that cannot measure at a width is marked NaN and leaves the wrapping list, so
            // `rebuild` does not put it back.
            if (!measured) {
                item.measuredAtWidth = std::nan("");
                wrapping = m_wrapping.erase(wrapping);
                continue;
            }
            item.measuredAtWidth = width;
            // Only a changed size re-applies the view's intrinsic specs and calls for another
            // solve; after four passes the last solution stands.
            if (*measured != item.intrinsic) {
                std::vector<Spec> specs;
                intrinsicSpecs(view, item, specs);
                for (Spec& spec : specs)
                    apply(spec);
                changed = true;
            }
            ++wrapping;
        }
        if (!changed)
            break;
        m_solver.solve();
    }
}

void LayoutEngine::applyChanges()
{
    // The lists are moved out and cleared, so that anything `apply` records comes in fresh and the
    // moved-from vectors are known to be empty.
    auto constraints = std::move(m_changedConstraints);
    auto views = std::move(m_changedViews);
    m_changedConstraints.clear();
    m_changedViews.clear();
    for (const NSLayoutConstraint* constraint : constraints) {
        if (auto spec = specFor(*constraint))
            apply(*spec);
    }
    for (const UIView* changed : views) {
        auto found = m_items.find(changed);
        // Views not in the current generation are not in the layout, so their changes are ignored.
        if (found == m_items.end() || found->second.seen != m_generation)
            continue;
        std::vector<Spec> specs;
        auto& view = const_cast<UIView&>(*changed);
        Item& item = found->second;
        if (changed == &m_root)
            rootSpecs(specs);
        // What it measures may now depend on the width where it did not before.
        if (std::isnan(item.measuredAtWidth))
            item.measuredAtWidth = -1;
        viewSpecs(view, specs);
        for (Spec& spec : specs)
            apply(spec);
        if (measuresIntrinsically(view) && item.intrinsic.width >= 0
            && std::find(m_wrapping.begin(), m_wrapping.end(), &view) == m_wrapping.end())
            m_wrapping.push_back(&view);
    }
}

void LayoutEngine::forgetSolver()
{
    if (m_purpose == Purpose::layout) {
        for (auto& [object, item] : m_items) {
            if (auto view = std::dynamic_pointer_cast<const UIView>(item.object.lock()))
                const_cast<UIView&>(*view).m_takesPartInLayout = false;
        }
    }
    m_solver = ConstraintSolver();
    m_entries.clear();
    m_entriesChanged = true;
    // Setting the maximum makes the next `update` check for broken requirements however few
    // substitutions the new solver makes.
    m_checkedAtSubstitution = std::numeric_limits<std::uint64_t>::max();
    m_keysByHandle.clear();
    m_items.clear();
    m_wrapping.clear();
    m_changedConstraints.clear();
    m_changedViews.clear();
}

void LayoutEngine::startAfresh()
{
    forgetSolver();
    // The limit is set again because `forgetSolver` replaced the solver.
    m_solver.limitWork(workLimit);
    m_refusedNow = false;
    // Because the solver starts empty, refusals in this pass are final and get reported.
    m_afresh = true;
    m_needsAfresh = false;
    rebuild();
}

const std::vector<std::pair<LayoutEngine::Key, LayoutEngine::Entry*>>& LayoutEngine::allEntries()
{
    // Entries stay where they are in the map while others come and go, so the list is made again only
    // when the entries changed, not at every layout.
    if (m_entriesChanged) {
        m_allEntries.clear();
        m_allEntries.reserve(m_entries.size());
        for (auto& [key, entry] : m_entries)
            m_allEntries.emplace_back(key, &entry);
        m_entriesChanged = false;
    }
    return m_allEntries;
}

std::optional<std::pair<LayoutEngine::Key, double>> LayoutEngine::brokenRequirement()
{
    std::optional<std::pair<Key, double>> worst;
    std::uint64_t worstOrder = 0;
    for (const auto& [key, entry] : allEntries()) {
        if (!entry->inSolver || entry->strength != ConstraintSolver::required)
            continue;
        // The residual is constant + Σ coefficient × value: an equality off by 0.5 has an error of
        // 0.5, more than 0.01, so it counts as broken.
        double value = entry->constant;
        for (const Term& term : entry->terms)
            value += term.coefficient * m_solver.value(term.variable);
        const double error = entry->relation == Relation::equal ? std::abs(value)
            : entry->relation == Relation::lessThanOrEqual      ? std::max(0.0, value)
                                                                : std::max(0.0, -value);
        // The negated test also counts a NaN error as broken; among equal errors, the
        // earliest-added entry is reported.
        if (!(error <= brokenTolerance) && (!worst || error > worst->second || (error == worst->second && entry->order < worstOrder))) {
            worst = {key, error};
            worstOrder = entry->order;
        }
    }
    return worst;
}

void LayoutEngine::reportNewRefusals()
{
    if (m_refused.empty() && !m_refusedNow)
        return;
    // The refused entries are recorded with their constants, so `refuse` logs only refusals that
    // are new or changed.
    m_refused.clear();
    for (const auto& [key, entry] : allEntries()) {
        if (!entry->inSolver)
            m_refused.emplace(key, entry->constant);
    }
}

void LayoutEngine::update()
{
    try {
        // A first layout is a fresh one already.
        m_afresh = m_needsRebuild && m_entries.empty() && m_items.empty();
        m_needsAfresh = false;
        m_refusedNow = false;
        m_solver.limitWork(workLimit);
        if (m_needsRebuild)
            rebuild();
        else
            applyChanges();
        // A constraint refused before may hold now.
        if (m_needsAfresh || !m_refused.empty())
            startAfresh();
        // Solving can refuse constraints through re-measured text, so the need for a fresh layout
        // is checked again afterward.
        solve();
        if (m_needsAfresh) {
            startAfresh();
            solve();
        }
        // Only rewriting the tableau can let rounding build up; a change of constants alone moves
        // everything by exact sums.
        if (m_solver.substitutions() != m_checkedAtSubstitution) {
            if (auto broken = brokenRequirement()) {
                // Rounding that has built up over many changes; a new solver starts without it.
                log().error("Layout broke a required constraint by %{public}@ points, so it is laid out afresh: %{public}@",
                            number(broken->second), describe(broken->first));
                // A layout that was already fresh is not retried, since a new solver would start
                // from the same constraints.
                if (!m_afresh) {
                    startAfresh();
                    solve();
                    broken = brokenRequirement();
                }
                if (broken)
                    log().fault("A fresh layout still breaks a required constraint by %{public}@ points: %{public}@",
                                number(broken->second), describe(broken->first));
            }
            m_checkedAtSubstitution = m_solver.substitutions();
        }
        // The work limit applies only inside `update`.
        m_solver.limitWork(std::nullopt);
        m_afresh = false;
        reportNewRefusals();
    } catch (const ConstraintSolver::Failure& failure) {
        // An arithmetic accident or a system past what a layout pass may take: start over with the next
        // change, keeping the frames as they are.
        log().fault("The layout engine gave up, keeping the frames as they were: %{public}@", std::string(failure.reason));
        forgetSolver();
        m_refused.clear();
        m_needsRebuild = false;
        m_afresh = false;
        // While failed, `frame` gives nothing and `apply(UIView&)` changes no frames.
        m_failed = true;
        return;
    }
    m_failed = false;
    // Frames are marked only after a successful pass.
    markChangedFrames();
}

std::optional<CGRect> LayoutEngine::frame(const UIView& view) const
{
    const Item* item = findItem(&view);
    // Only view items with an origin have frames; guides and items without an origin give none.
    if (!item || !item->hasOrigin || item->kind != ItemKind::view || m_failed)
        return std::nullopt;
    return CGRect {value(item->x), value(item->y), std::max(0.0, value(item->width)), std::max(0.0, value(item->height))};
}

void LayoutEngine::markChangedFrames()
{
    if (m_purpose != Purpose::layout)
        return;
    for (auto& [object, item] : m_items) {
        if (item.seen != m_generation)
            continue;
        auto locked = item.object.lock();
        if (!locked)
            continue;
        // A content guide whose solved size differs from its scroll view's content size asks that
        // view to lay out, and that layout copies the size across in `apply(UIView&)`.
        if (item.kind == ItemKind::contentGuide) {
            auto owner = static_cast<const UILayoutGuide&>(*locked).owningView();
            const auto* scrollView = dynamic_cast<const UIScrollView*>(owner.get());
            if (scrollView && scrollView->contentSize() != CGSize {value(item.width), value(item.height)}) {
                owner->setNeedsLayout();
                ++m_markedForLayout;
            }
            continue;
        }
        if (item.kind != ItemKind::view || !item.hasOrigin)
            continue;
        const auto& view = static_cast<const UIView&>(*locked);
        if (view.translatesAutoresizingMaskIntoConstraints())
            continue;
        if (auto solved = frame(view); solved && *solved != view.frame()) {
            // A superview sets its subviews' frames in `apply(UIView&)`, so a changed frame asks
            // the superview to lay out.
            if (auto superview = view.superview()) {
                superview->setNeedsLayout();
                ++m_markedForLayout;
            }
        }
    }
    if (!m_root.translatesAutoresizingMaskIntoConstraints()) {
        const Item& root = m_items.at(&m_root);
        CGSize size {std::max(0.0, value(root.width)), std::max(0.0, value(root.height))};
        if (size != m_root.bounds().size) {
            // `Applying` keeps this bounds change from being recorded as a change by
            // `viewDidChange`.
            Applying applying(*this);
            m_root.setBounds({m_root.bounds().origin, size});
        }
    }
}

void LayoutEngine::apply(UIView& view)
{
    if (needsUpdate())
        update();
    if (m_failed)
        return;
    Applying applying(*this);
    // The loop runs over a copy of the subview list, taken before any frame is set.
    for (auto subviews = view.subviews(); const auto& subview : subviews) {
        if (subview->translatesAutoresizingMaskIntoConstraints())
            continue;
        if (auto solved = frame(*subview); solved && *solved != subview->frame())
            subview->setFrame(*solved);
    }
    if (auto* scrollView = dynamic_cast<UIScrollView*>(&view); scrollView && scrollView->m_contentLayoutGuide) {
        const Item* content = findItem(scrollView->m_contentLayoutGuide.get());
        if (content && content->seen == m_generation) {
            CGSize size {std::max(0.0, value(content->width)), std::max(0.0, value(content->height))};
            if (size != scrollView->contentSize())
                scrollView->setContentSize(size);
        }
    }
}

CGSize LayoutEngine::fittingSize(CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical)
{
    m_fittingTarget = target;
    m_fittingPriorities[0] = horizontal;
    m_fittingPriorities[1] = vertical;
    // The target and priorities are stored before a forced full rebuild; if the pass fails, the
    // root's current size is returned unchanged.
    m_needsRebuild = true;
    update();
    if (m_failed)
        return m_root.bounds().size;
    const Item& root = m_items.at(&m_root);
    return {std::max(0.0, value(root.width)), std::max(0.0, value(root.height))};
}

} // namespace UIKit
