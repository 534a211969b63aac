import { useState } from "react";
import markUrl from "../../assets/brand-mark.png";
import { dragRegion } from "../dragRegion";

export const PRODUCT_WORD = ["Pel", "brook"] as const;

/** What the mark needs of a partner's brand. */
export interface BrandPartner {
  name?: string | null;
  logoUrl?: string | null;
}

export interface BrandMarkProps {
  /** Height of the product mark in pixels. */
  size?: number;
  /** Only the mark, without the word (and without a partner's logo). */
  markOnly?: boolean;
  partner?: BrandPartner | null;
}

/**
 * The product's word mark, or a partner's logo "Powered by Pelbrook" when the partner has one
 * that loads. The window can be dragged by either.
 */
export function BrandMark({ size = 22, markOnly, partner }: BrandMarkProps) {
  const [failedLogo, setFailedLogo] = useState<string | null>(null);
  const logo = partner?.logoUrl;
  const name = partner?.name || null;

  if (logo && !markOnly && logo !== failedLogo) {
    return (
      <div className="brand brand-partner" title={name ?? undefined} {...dragRegion}>
        <img
          className="brand-partner-logo"
          src={logo}
          height={40}
          alt={name ? "" : "Company logo"}
          onError={() => setFailedLogo(logo)}
          draggable={false}
        />
        <div className="brand-partner-text">
          {name && <span className="brand-partner-name">{name}</span>}
          <span className="brand-powered">Powered by Pelbrook</span>
        </div>
      </div>
    );
  }
  return (
    <div className="brand" {...dragRegion}>
      <img
        className="brand-mark"
        src={markUrl}
        height={size}
        style={{ height: size }}
        alt=""
        draggable={false}
      />
      {!markOnly && (
        <span className="brand-word">
          <span>{PRODUCT_WORD[0]}</span>
          <span className="brand-word-accent">{PRODUCT_WORD[1]}</span>
        </span>
      )}
    </div>
  );
}
