import { Children, isValidElement, useRef, type Key, type ReactNode } from "react";
import { motion } from "framer-motion";
import { itemReveal, staggerDelay } from "./motion";

export interface StaggerListProps {
  as?: "div" | "ul";
  className?: string;
  children?: ReactNode;
}

const keyOf = (child: ReactNode, index: number): Key =>
  isValidElement(child) && child.key !== null ? child.key : `#${index}`;

/**
 * A list whose items appear one after another on the list's first appearance; items added
 * later appear at once, without waiting their turn.
 */
export function StaggerList({ as = "div", className, children }: StaggerListProps) {
  const items = Children.toArray(children);
  const firstKeys = useRef<Set<Key> | null>(null);
  firstKeys.current ??= new Set(items.map(keyOf));

  const Container = as === "ul" ? motion.ul : motion.div;
  const Item = as === "ul" ? motion.li : motion.div;
  return (
    <Container className={className}>
      {items.map((child, index) => {
        const key = keyOf(child, index);
        const delay = firstKeys.current!.has(key) ? staggerDelay(index) : 0;
        return (
          <Item key={key} variants={itemReveal} initial="hidden" animate="shown" custom={delay}>
            {child}
          </Item>
        );
      })}
    </Container>
  );
}
