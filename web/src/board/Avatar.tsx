// A company as its logo, or as a two-letter monogram on its pastel when there is none or the
// image fails. A failed image address is not tried again during the page's life.

import { useState } from "react";
import { cx } from "../shell/kit";
import { monogram } from "./monogram";
import { pastelFor } from "./pastel";

const failedLogos = new Set<string>();

export interface AvatarProps {
  company: string;
  size?: "sm" | "md" | "lg";
  src?: string | null;
}

export function Avatar({ company, size = "md", src }: AvatarProps) {
  const [, setFailures] = useState(0);
  const image = src && !failedLogos.has(src) ? src : null;
  return (
    <span
      className={cx("avatar", `avatar-${size}`, `avatar-${pastelFor(company)}`)}
      title={company}
      role="img"
      aria-label={company || "Unknown company"}
    >
      {image ? (
        <img
          className="avatar-img"
          src={image}
          alt=""
          loading="lazy"
          onError={() => {
            failedLogos.add(image);
            setFailures((n) => n + 1);
          }}
        />
      ) : (
        monogram(company)
      )}
    </span>
  );
}
