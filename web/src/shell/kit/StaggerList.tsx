import {
  Children,
  isValidElement,
  useRef,
  type AnimationEvent,
  type Key,
  type ReactNode,
} from "react";
import { staggerDelay } from "./motion";

export interface StaggerListProps {
  as?: "div" | "ul";
  className?: string;
  children?: ReactNode;
}

/** The style sheet's reveal of one item (keyframes.css: `stagger-reveal`). */
export const REVEAL_CLASS = "stagger-item";
const REVEAL_ANIMATION = "stagger-reveal";

const keyOf = (child: ReactNode, index: number): Key =>
  isValidElement(child) && child.key !== null ? child.key : `#${index}`;

/**
 * A list whose items appear one after another on the list's first appearance; items added
 * later appear at once, without waiting their turn.
 *
 * The reveal is a style-sheet animation rather than one driven from script: it starts with the
 * frame that first draws the items, not after React's effects have run, and costs no component
 * per item. An item whose reveal has finished loses the animation, so that moving it within the
 * list (which re-inserts its node) does not play it again.
 */
export function StaggerList({ as = "div", className, children }: StaggerListProps) {
  const items = Children.toArray(children);
  const firstKeys = useRef<Set<Key> | null>(null);
  firstKeys.current ??= new Set(items.map(keyOf));
  const revealed = useRef(new Set<Key>());

  const Container = as;
  const Item = as === "ul" ? "li" : "div";
  return (
    <Container className={className}>
      {items.map((child, index) => {
        const key = keyOf(child, index);
        if (revealed.current.has(key)) return <Item key={key}>{child}</Item>;
        const delay = firstKeys.current!.has(key) ? staggerDelay(index) : 0;
        const onAnimationEnd = (event: AnimationEvent<HTMLElement>) => {
          if (event.target !== event.currentTarget || event.animationName !== REVEAL_ANIMATION)
            return;
          revealed.current.add(key);
          event.currentTarget.classList.remove(REVEAL_CLASS);
          event.currentTarget.style.removeProperty("animation-delay");
        };
        return (
          <Item
            key={key}
            className={REVEAL_CLASS}
            style={{ animationDelay: `${delay}s` }}
            onAnimationEnd={onAnimationEnd}
          >
            {child}
          </Item>
        );
      })}
    </Container>
  );
}
