import type { ReactNode } from "react";
import { cx } from "../shell/kit";

export interface PersonAvatarProps {
  /** The initials. */
  children: ReactNode;
  size?: "sm" | "md" | "lg";
  round?: boolean;
  live?: boolean;
  title?: string;
}

/** A person's initials in the avatar box, optionally round and with a live dot. */
export function PersonAvatar({ children, size = "md", round, live, title }: PersonAvatarProps) {
  return (
    <span
      className={cx("avatar", `avatar-${size}`, "avatar-person", round && "avatar-round")}
      title={title}
      aria-hidden={title ? undefined : true}
    >
      {children}
      {live && <span className="avatar-dot" />}
    </span>
  );
}
